/*
 * Checks a shader pair and the full-screen quad it draws, using a small pixel shader whose
 * bytecode is built at compile time. The fixture creates the pair from that blob and the engine's
 * own vertex shader before a test body runs. Pixel constants then go through a fixed cycle: open a
 * block, write values by name, commit it to the GPU buffer, after which the block is gone. The
 * last test needs no pair state: it checks the quad's transform, its index buffer and the vertex
 * kernel run on the CPU.
 */
#include "engine/render/resource/post_shader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/resource/shader_object.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/raster.h"
#include "platform/d3d11/shader_blob.h"
#include "tests/engine/render/resource/shader_test_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
namespace m = math;

// A pixel shader with a float4 it reads at 0, a float4 it declares but does
// not read at 16 and a float at 32.
constexpr d3d::SignatureDecl kPsInputs[] = {d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition),
                                            d3d::parameter("TEXCOORD", 0, 1)};
constexpr d3d::SignatureDecl kPsOutputs[] = {d3d::parameter("SV_TARGET", 0, 0, d3d::kSystemValueTarget)};
// The trailing 0 on gIdle marks it as not read, so lookups by name must not find it. The variables
// end at byte 36, which the buffer below rounds up to 48, a multiple of 16.
constexpr d3d::VariableDecl kPsVars[] = {d3d::variable("gUsed", 0, 16), d3d::variable("gIdle", 16, 16, 0),
                                         d3d::variable("gScale", 32, 4)};
constexpr d3d::ConstantBufferDecl kPsBuffers[] = {d3d::constantBuffer("$Globals", 48, 0, kPsVars)};
constexpr d3d::ShaderDecl kProbePs = d3d::graphicsShader(d3d::kStagePixel, 0x9201, kPsInputs, kPsOutputs, kPsBuffers);
constexpr auto kProbePsBlob = d3d::compileShaderBlob<kProbePs>();

// Exposes the quad.
class Quad : public PostFxResource {
public:
  using PostFxResource::quadIndices_;
  using PostFxResource::quadVertices_;
};

class PostShaderTest : public ShaderTest {
protected:
  void SetUp() override {
    ShaderTest::SetUp();
    const ShaderBytecode vs = postVertexShaderBytecode();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use pair_ without
    // checking it.
    ASSERT_TRUE(pair_.create(vs.data, vs.size, kProbePsBlob.data(), static_cast<std::uint32_t>(kProbePsBlob.size())));
  }
  // Returns a copy of the open block, or an empty vector when none is open, so a comparison with
  // 48 bytes fails instead of reading through null. The 48 must match the size of $Globals above.
  std::vector<std::uint8_t> pixelBlock() const {
    const auto* block = static_cast<const std::uint8_t*>(pair_.pixelConstants().block());
    return block ? std::vector<std::uint8_t>(block, block + 48) : std::vector<std::uint8_t>{};
  }
  // Needs a created pair. Index 0 is the one constant buffer the probe shader declares.
  std::uint64_t pixelBufferVersion() {
    return d3d::contentVersion(pair_.fragmentShader()->constantBuffers()[0].buffer_);
  }

  PostShader pair_;
};

TEST_F(PostShaderTest, APairWhoseBlobDoesNotReflectIsNotCreated) {
  PostShader never;
  never.release();  // never created: nothing
  EXPECT_FALSE(never.isCreated());
  const std::uint8_t garbage[40] = {'O', 'V', 'S', 'B'};
  // The vertex half is the same valid bytecode SetUp uses, so only the pixel half can make create
  // fail. Both shader pointers must still be null: half a pair is not kept.
  const ShaderBytecode vs = postVertexShaderBytecode();
  PostShader pair;
  EXPECT_FALSE(pair.create(vs.data, vs.size, garbage, sizeof(garbage)));
  EXPECT_FALSE(pair.isCreated());
  EXPECT_EQ(pair.vertexShader(), nullptr);
  EXPECT_EQ(pair.fragmentShader(), nullptr);
}

TEST_F(PostShaderTest, OnlyUsedVariablesAreSetAndNeverPastWhatTheCallerGave) {
  ASSERT_NE(pair_.pixelConstants().find("gUsed"), nullptr);
  EXPECT_EQ(pair_.pixelConstants().find("gIdle"), nullptr);
  ASSERT_TRUE(pair_.beginPixelConstants(*context_));
  std::vector<float> source(16);
  // The values 1 to 16 are all nonzero, so a stray copy into the zeroed block would show.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>(i + 1);
  pair_.setPixelConstant("gIdle", 4, source.data());
  pair_.setPixelConstant("gMissing", 4, source.data());
  // A count of 0 for a name that does exist must not clear or write anything either.
  pair_.setPixelConstant("gUsed", 0, source.data());
  EXPECT_EQ(pixelBlock(), std::vector<std::uint8_t>(48, 0)) << "names the shader does not use change nothing";

  // Sixteen elements into a float4: its 16 bytes only.
  pair_.setPixelConstant("gUsed", 16, source.data());
  std::vector<std::uint8_t> expected(48, 0);
  std::memcpy(expected.data(), source.data(), 16);
  EXPECT_EQ(pixelBlock(), expected);
  // One element into the float4: 4 bytes copied, the other 12 cleared.
  const float one = 9.0f;
  pair_.setPixelConstant("gUsed", 1, &one);
  // The previous write left 1, 2, 3, 4 here. Only 9 may remain, so stale components of a longer
  // value cannot survive a shorter one.
  std::fill(expected.begin(), expected.begin() + 16, std::uint8_t{0});
  std::memcpy(expected.data(), &one, 4);
  EXPECT_EQ(pixelBlock(), expected);

  // The version is read before and after each commit because the block itself can no longer be
  // inspected once commit has closed it.
  const std::uint64_t before = pixelBufferVersion();
  pair_.commit(*context_);
  EXPECT_EQ(pair_.pixelConstants().block(), nullptr);
  EXPECT_GT(pixelBufferVersion(), before);
  const std::uint64_t uploaded = pixelBufferVersion();
  pair_.commit(*context_);
  EXPECT_EQ(pixelBufferVersion(), uploaded) << "a second commit uploads nothing";
}

TEST_F(PostShaderTest, ParameterListsAreCopiedByNameAndEmptyListsOpenNoBlock) {
  pair_.copyParams(*context_, {}, {});
  EXPECT_EQ(pair_.vertexConstants().block(), nullptr);
  EXPECT_EQ(pair_.pixelConstants().block(), nullptr);

  const float used[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  const float scaleValue = 0.5f;
  ShaderParamList pixel;
  ASSERT_TRUE(pixel.add("gUsed", 4, used));
  ASSERT_TRUE(pixel.add("gScale", 1, &scaleValue));
  pair_.copyParams(*context_, {}, pixel.entries());
  // Only the stage whose list has entries opens a block.
  EXPECT_EQ(pair_.vertexConstants().block(), nullptr);
  const std::vector<std::uint8_t> block = pixelBlock();
  // Byte 8 is the third float of gUsed, hence 3. Byte 32 is where gScale is declared.
  EXPECT_EQ(floatAt(block, 8), 3.0f);
  EXPECT_EQ(floatAt(block, 32), 0.5f);
  pair_.commit(*context_);

  // Full lists refuse more.
  ShaderParamList small;
  LargeShaderParamList large;
  // Repeated names are not merged: the same name added 16 times counts as 16 entries, and a
  // refused add leaves the count alone.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(small.add("gUsed", 4, used));
  EXPECT_FALSE(small.add("gUsed", 4, used));
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(large.add("gUsed", 4, used));
  EXPECT_FALSE(large.add("gUsed", 4, used));
  EXPECT_EQ(small.count(), 16u);
  EXPECT_EQ(large.count(), 32u);
  EXPECT_FALSE(small.add("gUsed", 4, nullptr));
}

TEST_F(PostShaderTest, TheQuadAndTheCommonVertexShaderCoverTheTarget) {
  const m::Matrix4 wvp = unitQuadTransform();
  // With row vectors, x becomes 2x - 1 and y becomes 1 - 2y, so (0.5, 0.25) lands on (0, 0.5).
  const float rows[4][4] = {{2, 0, 0, 0}, {0, -2, 0, 0}, {0, 0, -1, 0}, {-1, 1, 0, 1}};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(wvp.row[r].x, rows[r][0]);
    EXPECT_EQ(wvp.row[r].y, rows[r][1]);
    EXPECT_EQ(wvp.row[r].z, rows[r][2]);
    EXPECT_EQ(wvp.row[r].w, rows[r][3]);
  }

  Quad quad;
  ASSERT_TRUE(quad.create());
  ASSERT_NE(quad.quadLayout(), nullptr);
  const auto indices = d3d::readSubresource(quad.quadIndices_, 0);
  ASSERT_EQ(indices.size(), 12u);
  // Two triangles, 0-3-1 and 3-2-1, share the edge between corners 1 and 3. Six 16-bit indices
  // give the 12 bytes checked above.
  const std::uint16_t expected[6] = {0, 3, 1, 3, 2, 1};
  EXPECT_EQ(std::memcmp(indices.data(), expected, 12), 0);

  // The kernel: quad corner (0, 0) to clip (-1, 1), (1, 1) to (1, -1); the
  // second coordinate pair three quarters of a 1920 x 1080 texel up-left.
  const d3d::ShaderKernel kernel = d3d::findShaderKernel(kPostVertexKernelId);
  ASSERT_NE(kernel, nullptr);
  struct Case {
    float x, y;
    float clipX, clipY;
  };
  for (const Case& c : {Case{0, 0, -1, 1}, Case{1, 1, 1, -1}, Case{0.5f, 0.25f, 0, 0.5f}}) {
    d3d::KernelFloat4 in[2] = {{c.x, c.y, 0, 0}, {c.x, c.y, 0, 0}};
    d3d::KernelFloat4 out[2];
    d3d::KernelIo io;
    // The span views wvp itself, so the matrix must stay alive until the kernel has returned.
    io.constants = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&wvp), sizeof(wvp));
    io.inputs = in;
    io.outputs = out;
    kernel(io);
    EXPECT_FLOAT_EQ(out[0].x, c.clipX);
    EXPECT_FLOAT_EQ(out[0].y, c.clipY);
    EXPECT_FLOAT_EQ(out[0].w, 1.0f);
    // 0.75 / 1920 = 0.000390625 and 0.75 / 1080 = 0.000694444, stored in z and w of the second
    // output.
    EXPECT_FLOAT_EQ(out[1].z, c.x - 0.000390625f);
    EXPECT_FLOAT_EQ(out[1].w, c.y - 0.000694444f);
  }
}

}  // namespace
}  // namespace ovn
