/*
 * Drives the immediate context through maps, updates, copies, clears, draws, markers and queries,
 * and checks the results from outside. Contents are read back with readSubresource or compared by
 * hash and version, while bound state is checked through the log of draw records. Calls that break
 * a rule must return an error or add to the device's validation errors, which the tests count.
 * Most tests use the DeviceTest fixture's device_ and context_, and each releases the objects it
 * made. Tests that provoke errors on purpose list the codes first in an ExpectErrors object.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "tests/platform/d3d11/d3d11_fixture.h"

namespace {

using namespace platform::d3d11;
using d3d11_test::DeviceTest;

using Bytes8 = std::vector<std::uint8_t>;

// Hashes expected bytes with the same function the inspection side offers, so a test can write out
// the contents it wants and compare them with a recorded hash.
std::uint64_t hashOfBytes(const Bytes8& bytes) { return hashBytes(bytes.data(), bytes.size()); }

// --- Map ----------------------------------------------------------------------

TEST_F(DeviceTest, MapFollowsTheUsageRules) {
  ExpectErrors expected({ErrorCode::BadUnmap});
  Buffer* plain = makeBuffer(16, kUsageDefault, kBindVertexBuffer, 0);
  Buffer* dynamic = makeBuffer(16, kUsageDynamic, kBindVertexBuffer, kCpuAccessWrite);
  Texture2D* staging = makeTexture(2, 2, kFormatR8G8B8A8Unorm, 0, kUsageStaging, kCpuAccessRead);
  struct Case {
    const char* what;
    Resource* resource;
    std::uint32_t type;
    Result expected;
  };
  // The rows cover usage, CPU access flags, map type and resource kind. Type 6 is one past
  // write-no-overwrite, the highest of the five map types in Direct3D 11.
  const Case cases[] = {
      {"default usage", plain, kMapWriteDiscard, kInvalidArg},
      {"read of a dynamic buffer", dynamic, kMapRead, kInvalidArg},
      {"unknown type", dynamic, 6, kInvalidArg},
      {"write of a read-only staging copy", staging, kMapWrite, kInvalidArg},
      {"no-overwrite of a texture", staging, kMapWriteNoOverwrite, kInvalidArg},
      {"discard of a dynamic buffer", dynamic, kMapWriteDiscard, kOk},
      {"read of a staging copy", staging, kMapRead, kOk},
  };
  for (const Case& c : cases) {
    MappedSubresource mapped;
    EXPECT_EQ(context_->map(c.resource, 0, c.type, 0, &mapped), c.expected) << c.what;
    // The data pointer must agree with the result: set when the map succeeded, null when it was
    // refused.
    EXPECT_EQ(mapped.data != nullptr, c.expected == kOk) << c.what;
    // A resource that is still mapped refuses another map, so each success is undone at once.
    // Otherwise the staging map after the loop would fail.
    if (c.expected == kOk) context_->unmap(c.resource, 0);
  }
  MappedSubresource mapped;
  EXPECT_EQ(context_->map(staging, 1, kMapRead, 0, &mapped), kInvalidArg) << "no subresource 1";
  ASSERT_EQ(context_->map(staging, 0, kMapRead, 0, &mapped), kOk);
  // Two texels of four bytes, with no padding at the end of the row.
  EXPECT_EQ(mapped.rowPitch, 8u);
  EXPECT_EQ(context_->map(staging, 0, kMapRead, 0, &mapped), kInvalidArg) << "already mapped";
  context_->unmap(staging, 0);
  // None of the refused maps above counts as a validation error; they report through their result
  // alone. The list is therefore still empty here, and the one entry found below comes from the
  // second unmap.
  EXPECT_TRUE(validationErrors(device_).empty());
  context_->unmap(staging, 0);
  EXPECT_EQ(validationErrors(device_).size(), 1u) << "unmap of what is not mapped";
  plain->release();
  dynamic->release();
  staging->release();
}

TEST_F(DeviceTest, EveryWriteGivesANewVersionAndDrawsRecordTheContentsTheySaw) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader});  // only buffers are bound
  // Turned on before the first write because the checks below compare the hashes held in the draw
  // records.
  setContentHashing(device_, true);
  Buffer* ring = makeBuffer(8, kUsageDynamic, kBindVertexBuffer, kCpuAccessWrite);
  const std::uint32_t stride = 4;
  const std::uint32_t offset = 0;
  context_->iaSetVertexBuffers(0, 1, &ring, &stride, &offset);
  // An ASSERT inside the lambda leaves only the lambda, so after a failed map the test goes on to
  // its draws.
  auto write = [&](std::uint32_t type, std::uint32_t at, std::uint8_t value) {
    MappedSubresource m;
    ASSERT_EQ(context_->map(ring, 0, type, 0, &m), kOk);
    std::memset(static_cast<std::uint8_t*>(m.data) + at, value, 4);
    context_->unmap(ring, 0);
  };
  write(kMapWriteDiscard, 0, 0xA1);
  context_->draw(1, 0);
  write(kMapWriteNoOverwrite, 4, 0xB2);  // appended in place
  // With a stride of 4, starting at vertex 1 reads bytes 4 to 7, the part just appended. The
  // recorded hash still covers all 8 bytes of the buffer.
  context_->draw(1, 1);
  write(kMapWriteDiscard, 0, 0xC3);  // wraps: new contents
  context_->draw(1, 0);

  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), 3u);
  const BoundBuffer& first = draws[0].vertexBuffers.at(0).second;
  const BoundBuffer& second = draws[1].vertexBuffers.at(0).second;
  const BoundBuffer& third = draws[2].vertexBuffers.at(0).second;
  // The records are read after all three writes, so this hash must have been fixed at the first
  // draw. Bytes 4 to 7 are still zero in it, as nothing had been appended yet.
  EXPECT_EQ(first.hash, hashOfBytes({0xA1, 0xA1, 0xA1, 0xA1, 0, 0, 0, 0}));
  EXPECT_EQ(second.hash, hashOfBytes({0xA1, 0xA1, 0xA1, 0xA1, 0xB2, 0xB2, 0xB2, 0xB2}));
  // No write follows the third draw, so its record must match the buffer's present hash and
  // version. The earlier two can only be compared with written-out bytes.
  EXPECT_EQ(third.hash, contentHash(ring));
  EXPECT_EQ(readSubresource(ring, 0)[0], 0xC3);
  EXPECT_LT(first.version, second.version);
  EXPECT_LT(second.version, third.version);
  EXPECT_EQ(third.version, contentVersion(ring));
  EXPECT_EQ(first.stride, 4u);
  ring->release();
}

TEST_F(DeviceTest, TheArmedMapFails) {
  Buffer* ring = makeBuffer(16, kUsageDynamic, kBindVertexBuffer, kCpuAccessWrite);
  // Arms the second map from here on. The first succeeds, the second returns the given error, and
  // the third works again without a reset, so the fault strikes once.
  failNthCall(FaultOp::Map, 2, kDxgiDeviceRemoved);
  MappedSubresource m;
  ASSERT_EQ(context_->map(ring, 0, kMapWriteDiscard, 0, &m), kOk);
  context_->unmap(ring, 0);
  EXPECT_EQ(context_->map(ring, 0, kMapWriteDiscard, 0, &m), kDxgiDeviceRemoved);
  // The same struct held a valid pointer after the first map, so null here shows that a failed map
  // clears it and leaves no stale address behind.
  EXPECT_EQ(m.data, nullptr);
  ASSERT_EQ(context_->map(ring, 0, kMapWriteDiscard, 0, &m), kOk);
  context_->unmap(ring, 0);
  ring->release();
}

// --- Updates and copies ---------------------------------------------------------

TEST_F(DeviceTest, UpdateSubresourceCopiesAtTheCall) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader, ErrorCode::BadUpdate});
  setContentHashing(device_, true);
  Buffer* constants = makeBuffer(16, kUsageDefault, kBindConstantBuffer, 0);
  context_->vsSetConstantBuffers(0, 1, &constants);
  std::uint8_t source[16];
  std::memset(source, 1, sizeof source);
  context_->updateSubresource(constants, 0, nullptr, source, 0, 0);
  std::memset(source, 2, sizeof source);  // the caller reuses its memory
  context_->draw(3, 0);
  context_->updateSubresource(constants, 0, nullptr, source, 0, 0);
  context_->draw(3, 0);
  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), 2u);
  // The parentheses matter: Bytes8(16, 1) is sixteen bytes of value 1, while braces would make a
  // vector of the two bytes 16 and 1.
  EXPECT_EQ(draws[0].vs.constantBuffers.at(0).second.hash, hashOfBytes(Bytes8(16, 1)));
  EXPECT_EQ(draws[1].vs.constantBuffers.at(0).second.hash, hashOfBytes(Bytes8(16, 2)));
  // A record keeps the hash and version but not the bytes. Once the buffer has been written again,
  // the older contents can't be fetched and the result is empty; the second draw's contents are
  // still current.
  EXPECT_TRUE(contentsSeen(context_, draws[0].vs.constantBuffers.at(0).second).empty()) << "overwritten since";
  EXPECT_EQ(contentsSeen(context_, draws[1].vs.constantBuffers.at(0).second), Bytes8(16, 2));

  clearValidationErrors(device_);  // the draws had no shaders
  // A box writes part of a texture; a box outside it is refused.
  Texture2D* texture = makeTexture(4, 2, kFormatR8Unorm, kBindShaderResource);
  // Right and bottom are exclusive, so this box covers two texels of row 1. In a 4-wide, one-byte
  // format they land at bytes 1 * 4 + 1 = 5 and 6.
  Box box{.left = 1, .top = 1, .right = 3, .bottom = 2};
  const std::uint8_t two[2] = {7, 8};
  context_->updateSubresource(texture, 0, &box, two, 2, 0);
  EXPECT_EQ(readSubresource(texture, 0), (Bytes8{0, 0, 0, 0, 0, 7, 8, 0}));
  // One past the width of 4. The whole update must be refused and reported once.
  box.right = 5;
  context_->updateSubresource(texture, 0, &box, two, 2, 0);
  EXPECT_EQ(validationErrors(device_).size(), 1u);
  constants->release();
  texture->release();
}

TEST_F(DeviceTest, CopiesMoveBytesBetweenCompatibleResources) {
  ExpectErrors expected({ErrorCode::BadCopy});
  const std::uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  Texture2DDesc d;
  d.width = 2;
  d.height = 2;
  d.format = kFormatR8G8B8A8Unorm;
  d.bindFlags = kBindShaderResource;
  SubresourceData init{pixels, 8, 0};
  Texture2D* source = nullptr;
  ASSERT_EQ(device_->createTexture2D(d, &init, &source), kOk);
  // The sRGB variant has the same channel layout as the source, so the copy is allowed and moves
  // the bytes unconverted. The BGRA texture below belongs to another family and must be refused.
  Texture2D* copy = makeTexture(2, 2, kFormatR8G8B8A8UnormSrgb, kBindShaderResource);
  Texture2D* other = makeTexture(2, 2, kFormatB8G8R8A8Unorm, kBindShaderResource);
  context_->copyResource(copy, source);
  EXPECT_EQ(readSubresource(copy, 0), Bytes8(pixels, pixels + 16));
  // Later writes to either leave the other as it was.
  const std::uint8_t red[4] = {255, 0, 0, 255};
  const Box corner{.left = 0, .top = 0, .right = 1, .bottom = 1};
  context_->updateSubresource(source, 0, &corner, red, 4, 0);
  EXPECT_EQ(readSubresource(copy, 0), Bytes8(pixels, pixels + 16));
  // This copy brings the red corner into copy, and the update after it puts the first four
  // original bytes back. So copy equals the original pixels again, while source must still start
  // with 255.
  context_->copyResource(copy, source);
  context_->updateSubresource(copy, 0, &corner, pixels, 4, 0);
  EXPECT_EQ(readSubresource(source, 0)[0], 255u);
  EXPECT_EQ(readSubresource(copy, 0), Bytes8(pixels, pixels + 16));
  context_->copyResource(other, source);
  EXPECT_EQ(validationErrors(device_).size(), 1u) << "another format family";

  Texture2D* wide = makeTexture(4, 4, kFormatR8G8B8A8Unorm, kBindShaderResource);
  const Box texel{.left = 1, .top = 1, .right = 2, .bottom = 2};
  // Source texel (1, 1) holds bytes 13 to 16. Its place in the 4 x 4 target is (3, 3), which
  // starts at byte (3 * 4 + 3) * 4 = 60, the last texel.
  context_->copySubresourceRegion(wide, 0, 3, 3, 0, source, 0, &texel);
  const Bytes8 wideBytes = readSubresource(wide, 0);
  EXPECT_EQ(Bytes8(wideBytes.begin() + 60, wideBytes.end()), (Bytes8{13, 14, 15, 16}));
  // Column 4 is already outside a texture 4 wide, so even a single texel has no room. The count of
  // 2 includes the refused copy between formats.
  context_->copySubresourceRegion(wide, 0, 4, 0, 0, source, 0, &texel);
  EXPECT_EQ(validationErrors(device_).size(), 2u) << "past the destination's edge";
  source->release();
  copy->release();
  other->release();
  wide->release();
}

// A copy of more bytes than one piece, on a device drawing with four
// threads (which share the pieces), moves every byte, the last short piece
// too, and leaves the source as it was. The copy shares the source's bytes
// until one is written: the first write to either copies them then, on the
// same threads, and changes that one alone.
TEST_F(DeviceTest, ALargeCopyOnFourThreadsMovesEveryByte) {
  setExecution(device_, true, 4);
  Texture2DDesc d;
  d.width = 1000;
  d.height = 300;  // 1.2 MB: four pieces and a short one
  d.format = kFormatR8G8B8A8Unorm;
  d.bindFlags = kBindShaderResource;
  Bytes8 pixels(static_cast<std::size_t>(d.width) * d.height * 4);
  // i * 7 alone repeats every 256 bytes, so a piece copied to the wrong multiple of 256 would look
  // right. The slow i / 4093 term shifts the pattern along the texture and makes such a mix-up
  // visible.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 4093);
  SubresourceData init{pixels.data(), d.width * 4, 0};
  Texture2D* source = nullptr;
  ASSERT_EQ(device_->createTexture2D(d, &init, &source), kOk);
  Texture2D* copy = makeTexture(d.width, d.height, kFormatR8G8B8A8Unorm, kBindShaderResource);
  context_->copyResource(copy, source);
  EXPECT_TRUE(readSubresource(copy, 0) == pixels);
  EXPECT_TRUE(readSubresource(source, 0) == pixels);

  const std::uint8_t red[4] = {255, 0, 0, 255};
  // The last texel, at column 999 of row 299, takes the final four bytes and so lies in the short
  // piece at the end.
  const Box last{.left = d.width - 1, .top = d.height - 1, .right = d.width, .bottom = d.height};
  Bytes8 changed = pixels;
  std::copy(red, red + 4, changed.end() - 4);
  context_->updateSubresource(source, 0, &last, red, 4, 0);
  EXPECT_TRUE(readSubresource(source, 0) == changed) << "the written one, every other byte kept";
  EXPECT_TRUE(readSubresource(copy, 0) == pixels) << "the other one, as it was";
  // The other way round: the copy written, the source kept.
  context_->copyResource(copy, source);
  const Box first{.left = 0, .top = 0, .right = 1, .bottom = 1};
  context_->updateSubresource(copy, 0, &first, red, 4, 0);
  // The second copy took the source as it then was, with its last texel red. The expected bytes
  // therefore start from changed, not from pixels, and gain a red first texel.
  Bytes8 both = changed;
  std::copy(red, red + 4, both.begin());
  EXPECT_TRUE(readSubresource(copy, 0) == both);
  EXPECT_TRUE(readSubresource(source, 0) == changed);
  source->release();
  copy->release();
}

// A staging copy mapped for its writer keeps its bytes where the mapper
// writes: a copy from it while mapped, and a copy into it then mapped,
// leave the other resource as it was.
TEST_F(DeviceTest, ACopyAndAMappedStagingTextureKeepTheirOwnBytes) {
  Texture2DDesc d;
  d.width = 2;
  d.height = 1;
  d.format = kFormatR8G8B8A8Unorm;
  d.usage = kUsageStaging;
  d.cpuAccessFlags = kCpuAccessRead | kCpuAccessWrite;
  const Bytes8 pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  SubresourceData init{pixels.data(), 8, 0};
  Texture2D* staging = nullptr;
  ASSERT_EQ(device_->createTexture2D(d, &init, &staging), kOk);
  Texture2D* copy = nullptr;
  ASSERT_EQ(device_->createTexture2D(d, nullptr, &copy), kOk);

  context_->copyResource(copy, staging);
  MappedSubresource mapped{};
  // Read-write mapping keeps the existing contents, so only byte 0 changes. Were the bytes still
  // shared with staging at this point, the 99 would show up there too.
  ASSERT_EQ(context_->map(copy, 0, kMapReadWrite, 0, &mapped), kOk);
  static_cast<std::uint8_t*>(mapped.data)[0] = 99;
  context_->unmap(copy, 0);
  EXPECT_EQ(readSubresource(staging, 0), pixels) << "a mapped write to the copy";
  EXPECT_EQ(readSubresource(copy, 0)[0], 99u);

  ASSERT_EQ(context_->map(staging, 0, kMapWrite, 0, &mapped), kOk);
  // The copy is made while the mapper still holds its pointer, and the write of 77 comes after it.
  // That write must reach staging through the old pointer without reaching copy.
  context_->copyResource(copy, staging);
  static_cast<std::uint8_t*>(mapped.data)[1] = 77;
  context_->unmap(staging, 0);
  // Equal to the original pixels in full: the second copy replaced the 99 written earlier, and the
  // 77 came too late to be included.
  EXPECT_EQ(readSubresource(copy, 0), pixels) << "a write through a map held over the copy";
  EXPECT_EQ(readSubresource(staging, 0)[1], 77u);
  staging->release();
  copy->release();
}

// --- Clears ---------------------------------------------------------------------

TEST_F(DeviceTest, ClearsWriteTheValueInTheViewFormat) {
  struct Case {
    std::uint32_t format;
    float color[4];
    Bytes8 texel;
  };
  // The expected texels are worked out by hand. In UNORM, 0.5 * 255 = 127.5 rounds to 128, and 2.0
  // and -1.0 clamp to 255 and 0. BGRA stores blue first. Floats are little-endian, so half 1.0,
  // 0x3C00, is 00 3C. sRGB encodes 0.5 as 188 in the colour channels but leaves alpha linear at
  // 128.
  const Case cases[] = {
      {kFormatR8G8B8A8Unorm, {1.0f, 0.0f, 0.5f, 1.0f}, {255, 0, 128, 255}},
      {kFormatB8G8R8A8Unorm, {1.0f, 0.0f, 0.5f, 1.0f}, {128, 0, 255, 255}},
      {kFormatR16G16B16A16Float, {1.0f, -2.0f, 0.5f, 0.0f}, {0x00, 0x3C, 0x00, 0xC0, 0x00, 0x38, 0x00, 0x00}},
      {kFormatR8G8Unorm, {2.0f, -1.0f, 0.0f, 0.0f}, {255, 0}},
      {kFormatR32Float, {0.25f, 0.0f, 0.0f, 0.0f}, {0x00, 0x00, 0x80, 0x3E}},
      {kFormatR8G8B8A8UnormSrgb, {0.5f, 0.0f, 1.0f, 0.5f}, {188, 0, 255, 128}},
  };
  for (const Case& c : cases) {
    Texture2D* target = makeTexture(2, 1, c.format, kBindRenderTarget);
    RenderTargetView* view = nullptr;
    ASSERT_EQ(device_->createRenderTargetView(target, nullptr, &view), kOk);
    context_->clearRenderTargetView(view, c.color);
    // The target is two texels wide, so the expected texel appears twice; a clear that stopped
    // after the first would fail.
    Bytes8 both = c.texel;
    both.insert(both.end(), c.texel.begin(), c.texel.end());
    EXPECT_EQ(readSubresource(target, 0), both) << "format " << c.format;
    view->release();
    target->release();
  }
}

// A clear of a whole target is only noted; whatever reads or changes the
// bytes next sees them cleared.
TEST_F(DeviceTest, AWholeTargetClearReachesEveryLaterReader) {
  const Bytes8 red = {255, 0, 0, 255};
  const Bytes8 blue = {0, 0, 255, 255};
  const auto repeat = [](const Bytes8& texel, int n) {
    Bytes8 out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), texel.begin(), texel.end());
    return out;
  };
  Texture2D* target = makeTexture(4, 1, kFormatR8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
  Texture2D* copy = makeTexture(4, 1, kFormatR8G8B8A8Unorm, kBindShaderResource);
  RenderTargetView* view = nullptr;
  ASSERT_EQ(device_->createRenderTargetView(target, nullptr, &view), kOk);
  const float redColor[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  const float blueColor[4] = {0.0f, 0.0f, 1.0f, 1.0f};

  // The version has to rise at the clear itself, before anything reads the texture; otherwise a
  // version comparison would take the old contents for current.
  const std::uint64_t before = contentVersion(target);
  context_->clearRenderTargetView(view, redColor);
  EXPECT_GT(contentVersion(target), before);
  context_->copyResource(copy, target);
  EXPECT_EQ(readSubresource(copy, 0), repeat(red, 4)) << "a copy reads the cleared bytes";
  EXPECT_EQ(contentHash(target), hashBytes(repeat(red, 4).data(), 16));

  context_->clearRenderTargetView(view, blueColor);
  // Covers only the second texel, bytes 4 to 7. The other three must come out blue, which shows
  // that the pending clear is carried out before the small write and doesn't later wipe it.
  const Box second{.left = 1, .right = 2};
  context_->updateSubresource(target, 0, &second, red.data(), 4, 0);
  EXPECT_EQ(readSubresource(target, 0), (Bytes8{0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255}))
      << "a partial write lands on the cleared bytes";

  // A view of one mip of two is cleared at once, and only there.
  Texture2DDesc d;
  // Mip 0 is 2 x 1, 8 bytes, and mip 1 is 1 x 1, 4 bytes. Created without initial data, mip 0 must
  // still read as zeros after the clear of mip 1.
  d.width = 2;
  d.height = 1;
  d.mipLevels = 2;
  d.format = kFormatR8G8B8A8Unorm;
  d.bindFlags = kBindRenderTarget;
  Texture2D* chain = nullptr;
  ASSERT_EQ(device_->createTexture2D(d, nullptr, &chain), kOk);
  RenderTargetViewDesc mip1;
  mip1.format = kFormatR8G8B8A8Unorm;
  mip1.viewDimension = kRtvDimensionTexture2D;
  mip1.mipSlice = 1;
  RenderTargetView* mipView = nullptr;
  ASSERT_EQ(device_->createRenderTargetView(chain, &mip1, &mipView), kOk);
  context_->clearRenderTargetView(mipView, redColor);
  EXPECT_EQ(readSubresource(chain, 0), Bytes8(8, 0));
  EXPECT_EQ(readSubresource(chain, 1), red);
  mipView->release();
  chain->release();
  view->release();
  copy->release();
  target->release();
}

TEST_F(DeviceTest, DepthClearsTouchOnlyTheAskedPlanes) {
  ExpectErrors expected({ErrorCode::BadClear});
  Texture2D* depth = nullptr;
  DepthStencilView* view = makeDepthTarget(1, 1, &depth);
  ASSERT_NE(view, nullptr);
  context_->clearDepthStencilView(view, kClearDepth | kClearStencil, 1.0f, 0x5A);
  // Depth fills the three low bytes and stencil the fourth, so depth 1.0 reads as FF FF FF
  // followed by the stencil value.
  EXPECT_EQ(readSubresource(depth, 0), (Bytes8{0xFF, 0xFF, 0xFF, 0x5A}));
  // The stencil argument is 0, but without the stencil flag it must be ignored, so 0x5A stays. An
  // implementation that wrote the whole 32-bit texel would lose it.
  context_->clearDepthStencilView(view, kClearDepth, 0.0f, 0);
  EXPECT_EQ(readSubresource(depth, 0), (Bytes8{0, 0, 0, 0x5A}));
  context_->clearDepthStencilView(view, kClearDepth, 1.5f, 0);
  EXPECT_EQ(validationErrors(device_).size(), 1u) << "depth outside 0..1";
  view->release();
  depth->release();
}

// --- Draw records ------------------------------------------------------------------

TEST_F(DeviceTest, DrawsRecordTheBoundState) {
  VertexShader* vs = nullptr;
  PixelShader* ps = nullptr;
  InputLayout* layout = nullptr;
  ASSERT_EQ(device_->createVertexShader(d3d11_test::kColorVsBlob.data(), d3d11_test::kColorVsBlob.size(), &vs), kOk);
  ASSERT_EQ(device_->createPixelShader(d3d11_test::kColorPsBlob.data(), d3d11_test::kColorPsBlob.size(), &ps), kOk);
  ASSERT_EQ(device_->createInputLayout(d3d11_test::kColorLayout, 2, d3d11_test::kColorVsBlob.data(),
                                       d3d11_test::kColorVsBlob.size(), &layout),
            kOk);
  Buffer* indices = makeBuffer(12, kUsageDefault, kBindIndexBuffer, 0);
  Texture2D* target = makeTexture(8, 4, kFormatR8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
  RenderTargetView* rtv = nullptr;
  ShaderResourceView* srv = nullptr;
  ASSERT_EQ(device_->createRenderTargetView(target, nullptr, &rtv), kOk);
  ASSERT_EQ(device_->createShaderResourceView(target, nullptr, &srv), kOk);
  SamplerState* sampler = nullptr;
  ASSERT_EQ(device_->createSamplerState(SamplerDesc{}, &sampler), kOk);
  // Starts from the default description and changes two fields of target 0, so the check on
  // destBlend below can tell this state from the default one.
  BlendDesc additive;
  additive.renderTarget[0].blendEnable = true;
  additive.renderTarget[0].destBlend = kBlendOne;
  BlendState* blend = nullptr;
  ASSERT_EQ(device_->createBlendState(additive, &blend), kOk);

  context_->vsSetShader(vs);
  context_->psSetShader(ps);
  context_->iaSetInputLayout(layout);
  context_->iaSetIndexBuffer(indices, kFormatR16Uint, 0);
  context_->iaSetPrimitiveTopology(kTopologyTriangleList);
  context_->omSetRenderTargets(1, &rtv, nullptr);
  // The same texture is already bound as the render target. The record is expected to list both
  // bindings, and no validation error may follow.
  context_->psSetShaderResources(3, 1, &srv);
  context_->psSetSamplers(1, 1, &sampler);
  context_->omSetBlendState(blend, nullptr, 0xFFFFFFFFu);
  const Viewport viewport{0.0f, 60.0f, 1920.0f, 1080.0f, 0.0f, 1.0f};
  context_->rsSetViewports(1, &viewport);
  // The record takes the state as it stands at this call, so every binding has to come before it.
  context_->drawIndexed(6, 0, 0);

  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), 1u);
  const DrawRecord& r = draws[0];
  EXPECT_EQ(r.kind, DrawKind::DrawIndexed);
  EXPECT_EQ(r.count, 6u);
  EXPECT_EQ(r.vs.kernelId, 31u);
  EXPECT_EQ(r.ps.shaderId, objectId(ps));
  EXPECT_EQ(r.inputLayoutId, objectId(layout));
  EXPECT_EQ(r.indexBuffer.id, objectId(indices));
  EXPECT_EQ(r.indexFormat, kFormatR16Uint);
  EXPECT_EQ(r.topology, kTopologyTriangleList);
  ASSERT_EQ(r.renderTargets.size(), 1u);
  EXPECT_EQ(r.renderTargets[0].second.resourceId, objectId(target));
  ASSERT_EQ(r.ps.resources.size(), 1u);
  // Records list only the slots in use, as pairs of slot and object. The resource bound at slot 3
  // is therefore entry 0 with first equal to 3, and the sampler at slot 1 works the same way.
  EXPECT_EQ(r.ps.resources[0].first, 3u);
  ASSERT_EQ(r.ps.samplers.size(), 1u);
  EXPECT_EQ(r.ps.samplers[0].first, 1u);
  EXPECT_EQ(r.blend.renderTarget[0].destBlend, kBlendOne);
  EXPECT_EQ(r.depthStencil.depthFunc, kComparisonLess) << "the default state when none is bound";
  ASSERT_EQ(r.viewports.size(), 1u);
  EXPECT_EQ(r.viewports[0], viewport);
  EXPECT_TRUE(validationErrors(device_).empty());

  // The element type is spelled out because the pointers have different types, which a plain
  // braced list couldn't deduce. Releasing waits until here because the checks above still ask the
  // objects for their ids.
  for (DeviceChild* object : std::initializer_list<DeviceChild*>{vs, ps, layout, indices, target, rtv, srv, sampler,
                                                                  blend}) {
    object->release();
  }
}

TEST_F(DeviceTest, BindingsBreakingTheRulesAreRefusedAndReported) {
  ExpectErrors expected({ErrorCode::MissingBindFlag, ErrorCode::BadTopology, ErrorCode::DrawWithoutVertexShader});
  Buffer* vertices = makeBuffer(16, kUsageDefault, kBindVertexBuffer, 0);
  context_->iaSetIndexBuffer(vertices, kFormatR16Uint, 0);  // no index-buffer flag
  context_->vsSetConstantBuffers(0, 1, &vertices);           // no constant-buffer flag
  context_->iaSetPrimitiveTopology(7);
  context_->draw(3, 0);  // and no vertex shader
  // The draw is logged although it has no vertex shader, which lets the test see what the refused
  // calls left behind: empty slots and an undefined topology.
  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].indexBuffer.id, 0u);
  EXPECT_TRUE(draws[0].vs.constantBuffers.empty());
  EXPECT_EQ(draws[0].topology, kTopologyUndefined);
  // Two missing bind flags, one bad topology and one draw without a vertex shader.
  EXPECT_EQ(validationErrors(device_).size(), 4u);
  EXPECT_EQ(expected.count(ErrorCode::MissingBindFlag), 2u);
  vertices->release();
}

// --- Markers and queries on the immediate context ------------------------------------

TEST_F(DeviceTest, MarkersAreRecordedAndDrawsKnowTheOpenOnes) {
  ExpectErrors expected({ErrorCode::DrawWithoutVertexShader, ErrorCode::UnbalancedMarker});
  UserDefinedAnnotation* annotation = nullptr;
  ASSERT_EQ(context_->queryInterface(&annotation), kOk);
  // Both calls return a nesting level counted from 0: beginEvent the level it opens, endEvent the
  // level it closes. The results run 0, 1, then 1, 0, and -1 when nothing is open.
  EXPECT_EQ(annotation->beginEvent(u"LayerShadow"), 0);
  EXPECT_EQ(annotation->beginEvent(u"ComDrawTexture::Render"), 1);
  context_->draw(4, 0);
  EXPECT_EQ(annotation->endEvent(), 1);
  EXPECT_EQ(annotation->endEvent(), 0);
  EXPECT_EQ(annotation->endEvent(), -1);
  const std::vector<MarkerRecord> markers = markerLog(context_);
  // Two begins and two ends; the unmatched third end is reported as an error but not logged.
  ASSERT_EQ(markers.size(), 4u);
  EXPECT_EQ(markers[1].name, u"ComDrawTexture::Render");
  EXPECT_EQ(markers[3].kind, MarkerKind::End);
  const std::vector<DrawRecord> draws = drawLog(context_);
  ASSERT_EQ(draws.size(), 1u);
  // The open markers are listed outermost first.
  EXPECT_EQ(draws[0].markers, (std::vector<std::u16string>{u"LayerShadow", u"ComDrawTexture::Render"}));
  // Draws and markers share one sequence, so their order can be compared across the two logs: this
  // draw falls between the second begin and the first end.
  EXPECT_GT(draws[0].sequence, markers[1].sequence);
  EXPECT_LT(draws[0].sequence, markers[2].sequence);
  EXPECT_EQ(expected.count(ErrorCode::UnbalancedMarker), 1u);
  annotation->release();
}

// Creates its own device instead of using the fixture. The setting isn't tied to a device, so the
// faults are reset before the test and again after it for the tests that follow.
TEST(DeviceAnnotation, CanBeWithheld) {
  resetFaults();
  setAnnotationOffered(false);
  Device* device = nullptr;
  DeviceContext* context = nullptr;
  ASSERT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, nullptr, 0, kSdkVersion, &device, nullptr, &context), kOk);
  UserDefinedAnnotation* annotation = nullptr;
  EXPECT_EQ(context->queryInterface(&annotation), kNoInterface);
  context->release();
  device->release();
  resetFaults();
}

TEST_F(DeviceTest, EventQueriesFinishWhenTheirEndRunsAndCanBeHeldBack) {
  Query* query = nullptr;
  ASSERT_EQ(device_->createQuery(QueryDesc{kQueryEvent, 0}, &query), kOk);
  std::uint32_t done = 0;
  EXPECT_EQ(context_->getData(query, &done, 4, 0), kFalse) << "never ended";
  // An event query's answer is four bytes, so a size of 8 is an invalid argument and not merely an
  // answer that isn't ready.
  EXPECT_EQ(context_->getData(query, &done, 8, 0), kInvalidArg);
  // Holds the answer back for two polls: after end(), two calls return kFalse and the third
  // returns kOk and sets done to 1.
  setQueryPendingPolls(2);
  context_->end(query);
  EXPECT_EQ(context_->getData(query, &done, 4, 0), kFalse);
  EXPECT_EQ(context_->getData(query, &done, 4, 0), kFalse);
  EXPECT_EQ(context_->getData(query, &done, 4, 0), kOk);
  EXPECT_EQ(done, 1u);
  query->release();
}

}  // namespace
