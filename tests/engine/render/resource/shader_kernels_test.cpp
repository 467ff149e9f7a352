/*
 * Runs the CPU versions of the built-in vertex and pixel shaders on small hand-made inputs and
 * compares the results with values worked out by hand. Most tests go through run, which finds a
 * kernel by id, packs the constants into bytes, hands over registers, joint rows and a texture
 * source, and returns what the kernel wrote. Kernels are named by their offset from the vertex or
 * pixel base id, so the tables depend on the order of the built-in shaders. The order of constants
 * and inputs in each case must match the layout that kernel reads. Invalid ids and empty inputs
 * come first, then helpers, pixel kernels and vertex kernels.
 */
#include "engine/render/resource/shader_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "engine/render/resource/builtin_shaders.h"

namespace ovn::shader_kernels {
namespace {

constexpr std::uint32_t kVs = builtin_shaders::kVertexKernelBase;
constexpr std::uint32_t kPs = builtin_shaders::kPixelKernelBase;

// Textures given as a function of slot and coordinates.
class FunctionTextures final : public TextureSource {
public:
  using Sampler = std::function<Float4(std::uint32_t, float, float, float)>;
  explicit FunctionTextures(Sampler sampler) : sampler_(std::move(sampler)) {}

private:
  // Kernels sample through the base class, and this override passes the slot and coordinates on
  // unchanged. A test can therefore see exactly where a kernel sampled.
  void sampleInto(std::uint32_t slot, float u, float v, float w, Float4* texel) const override {
    *texel = sampler_(slot, u, v, w);
  }

  Sampler sampler_;
};

// One uniform colour per slot.
FunctionTextures uniform(std::vector<Float4> slots) {
  // The colours are captured by value, so the returned source does not depend on the argument's
  // lifetime. A slot past the end reads as a default Float4.
  return FunctionTextures(
      [slots](std::uint32_t slot, float, float, float) { return slot < slots.size() ? slots[slot] : Float4{}; });
}

// The guard keeps memcpy away from the pointer of an empty vector, which may be null; passing null
// is undefined even for zero bytes.
std::vector<std::uint8_t> block(const std::vector<float>& floats) {
  std::vector<std::uint8_t> bytes(floats.size() * 4);
  if (!floats.empty()) std::memcpy(bytes.data(), floats.data(), bytes.size());
  return bytes;
}

// kept is the kernel's return value: false means the pixel was dropped. depth has its own field
// because the depth writer does not report through an output register.
struct KernelRun {
  bool kept = false;
  std::vector<Float4> outputs;
  float depth = 0.0f;
};

// An unknown id is reported as a test failure and returns early instead of calling a null kernel.
// Unset textures stay null and an unset joint table stays empty.
KernelRun run(std::uint32_t kernelId, const std::vector<float>& constants, const std::vector<Float4>& inputs,
              const TextureSource* textures = nullptr, const std::vector<Float4>& dataBuffer = {}) {
  const ShaderKernel kernel = findKernel(kernelId);
  KernelRun result;
  if (!kernel) {
    ADD_FAILURE() << "no kernel " << kernelId;
    return result;
  }
  const std::vector<std::uint8_t> bytes = block(constants);
  // Four registers are filled with -9, a value no case expects from a kept pixel or a vertex, so a
  // register the kernel never wrote fails the comparison.
  result.outputs.assign(4, Float4{-9.0f, -9.0f, -9.0f, -9.0f});
  KernelIo io;
  // The io fields view these vectors rather than own them. The packed bytes therefore need a named
  // local that lives until the kernel has run.
  io.constants = bytes;
  io.inputs = inputs;
  io.outputs = result.outputs;
  io.dataBuffer = dataBuffer;
  io.textures = textures;
  result.kept = kernel(io);
  result.depth = io.depth;
  return result;
}

// The tolerance is absolute, 0.0001 per component, and the label tells which table row failed.
void expectNear(const Float4& actual, const Float4& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
  EXPECT_NEAR(actual.w, expected.w, 1e-4f) << what;
}

// Rows of a 4 x 4 matrix (row-vector convention), as a constant block part.
std::vector<float> identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The first list is taken by value and extended, so nested calls can build a block from its parts
// in register order without changing the originals.
std::vector<float> concat(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- Invalid input ----

TEST(ShaderKernels, OnlyBuiltInKernelIdsHaveKernels) {
  // Tries the ids just below each base, the first offsets that must be refused (19 for vertex, 41
  // for pixel) and both ends of the 32-bit range. Adding a built-in shader means changing these
  // numbers.
  for (std::uint32_t id : {0u, kVs - 1, kVs + 19, kPs - 1, kPs + 41, 0xFFFFFFFFu}) {
    EXPECT_EQ(findKernel(id), nullptr) << id;
  }
  for (std::uint32_t i = 0; i < builtin_shaders::kVertexShaderCount; ++i) EXPECT_NE(findKernel(kVs + i), nullptr);
  for (std::uint32_t i = 0; i < builtin_shaders::kFragmentShaderCount; ++i) EXPECT_NE(findKernel(kPs + i), nullptr);
}

// Every kernel runs on empty spans and no textures: reads give 0, writes
// are dropped.
TEST(ShaderKernels, EmptyRegistersAndBlocksReadAsZero) {
  for (std::uint32_t id = kVs; id < kVs + builtin_shaders::kVertexShaderCount; ++id) {
    KernelIo io;
    EXPECT_TRUE(findKernel(id)(io)) << id;
  }
  for (std::uint32_t id = kPs; id < kPs + builtin_shaders::kFragmentShaderCount; ++id) {
    KernelIo io;
    // The result is ignored for pixel kernels because an alpha test may rightly drop a pixel whose
    // texture reads as zero. Vertex kernels above must always return true.
    findKernel(id)(io);
  }
  // A block shorter than the shader's: the missing matrix rows are zero.
  const KernelRun lit = run(kVs + 10, {1, 0, 0, 0, 0, 1}, {{1, 2, 3, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0, 0}});
  // Six floats reach only into the second row of the first matrix. The second matrix is missing
  // entirely, so even w comes out as 0.
  expectNear(lit.outputs[0], {0, 0, 0, 0}, "short block");
  // Joint indices outside the table (or not whole numbers) name no joint.
  const std::vector<Float4> joints = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  // The table has one joint, three rows, so only index 0 is valid. 7 and -1 are out of range, NaN
  // is not a number and 1e30 does not fit an integer. All four add nothing, which leaves the
  // origin with w 1.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const KernelRun skinned =
      run(kVs + 18, identity(), {{1, 2, 3, 1}, {}, {7, nan, -1, 1e30f}, {1, 1, 1, 1}}, nullptr, joints);
  expectNear(skinned.outputs[0], {0, 0, 0, 1}, "unknown joints");
}

// ---- Stated values: helpers ----

TEST(ShaderKernels, HelpersFollowTheShaderDefinitions) {
  struct Case {
    float in;
    float smooth;
    float saturate;
  };
  // smooth is 3x² - 2x³ without clamping: 0.25 gives 0.1875 - 0.03125 = 0.15625, and 2 gives 12 -
  // 16 = -4. Callers that need 0 to 1 must saturate themselves.
  const Case cases[] = {{-1.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.25f, 0.15625f, 0.25f},
                        {0.5f, 0.5f, 0.5f},  {1.0f, 1.0f, 1.0f}, {2.0f, -4.0f, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(smooth(c.in), c.smooth) << c.in;
    EXPECT_FLOAT_EQ(saturate(c.in), c.saturate) << c.in;
  }
  // NaN must become 0; a clamp with its comparisons in another order could let NaN through.
  EXPECT_EQ(saturate(std::numeric_limits<float>::quiet_NaN()), 0.0f);

  struct Hsv {
    Float4 rgb;
    Float4 hsv;
  };
  // Hue runs from 0 to 1. For (1, 0, 0.5) it is (0 - 0.5) / 6 = -1/12, which wraps to 11/12. Grey
  // and black have no hue and must give 0 rather than divide by zero.
  const Hsv colours[] = {{{1, 0, 0, 0}, {0, 1, 1, 0}},
                         {{0, 1, 0, 0}, {1.0f / 3, 1, 1, 0}},
                         {{0, 0, 0.5f, 0}, {2.0f / 3, 1, 0.5f, 0}},
                         {{1, 0, 0.5f, 0}, {11.0f / 12, 1, 1, 0}},
                         {{0.5f, 0.5f, 0.5f, 0}, {0, 0, 0.5f, 0}},
                         {{0, 0, 0, 0}, {0, 0, 0, 0}}};
  for (const Hsv& c : colours) expectNear(rgbToHsv(c.rgb.x, c.rgb.y, c.rgb.z), c.hsv, "hsv");
}

// ---- Stated values: pixel kernels ----

TEST(ShaderKernels, PixelKernelsComputeTheStatedColours) {
  const Float4 white{1, 1, 1, 1};
  const Float4 vc{0.2f, 0.4f, 0.6f, 0.8f};
  const Float4 uv{0.5f, 0.5f, 0, 0};
  // ps is the offset from the pixel base, and textures holds one flat colour per slot.
  struct Case {
    const char* what;
    std::uint32_t ps;
    std::vector<float> constants;
    std::vector<Float4> inputs;
    std::vector<Float4> textures;
    Float4 expected;
    bool kept;
  };
  // Full luma after the 0.0625 black level is removed: 1.1644 x 0.9375 = 1.091625. The result
  // stays above 1, so these kernels do not clamp. Chroma is neutral at 0.5, and the rows that use
  // 0.6 shift two channels by 0.1 times a factor.
  const float luma = 1.1644f * (1.0f - 0.0625f);
  // In the key rows the third constant switches keying on. In the wrapping row the key's hue is
  // about 0.9917 and the texel's 0.0067: 0.985 apart directly but only 0.015 around the circle, so
  // the pixel is keyed out. The alpha tests look at the product with the vertex colour: 0.5 x 1 is
  // kept, 0.5 x 0.8 = 0.4 is dropped. The bgra row swaps red and blue of the product, so red is
  // 0.6 x 0.25.
  const Case cases[] = {
      {"clear", 0, {0.1f, 0.2f, 0.3f, 0.4f}, {}, {}, {0.1f, 0.2f, 0.3f, 0.4f}, true},
      {"exposure", 1, {2.0f, 0.25f}, {{}, uv}, {{0.5f, 0.25f, 1, 0.5f}}, {1, 0.5f, 2, 0.75f}, true},
      {"key off", 2, {1, 0, 0, 0, 0, 1, 0, 0, 0.05f, 0.1f, 0.1f}, {{}, uv}, {{0, 1, 0, 1}}, {0, 1, 0, 1}, true},
      {"key hit", 2, {1, 0, 1, 0, 0, 1, 0, 0, 0.05f, 0.1f, 0.1f}, {{}, uv}, {{0, 1, 0, 1}}, {0, 1, 0, 0}, true},
      {"key miss", 2, {1, 0, 1, 0, 0, 1, 0, 0, 0.05f, 0.1f, 0.1f}, {{}, uv}, {{1, 0, 0, 1}}, {1, 0, 0, 1}, true},
      {"key hue wraps",
       2,
       {1, 0, 1, 0, 1, 0, 0.05f, 0, 0.05f, 0.1f, 0.1f},
       {{}, uv},
       {{1, 0.04f, 0, 1}},
       {1, 0.04f, 0, 0},
       true},
      {"vertex colour", 4, {}, {{}, vc}, {}, vc, true},
      {"textured", 5, {}, {{}, vc, uv}, {{0.5f, 0.5f, 0.5f, 1}}, {0.1f, 0.2f, 0.3f, 0.8f}, true},
      {"alpha test keeps", 6, {}, {{}, white, uv}, {{1, 1, 1, 0.5f}}, {1, 1, 1, 0.5f}, true},
      {"alpha test drops", 6, {}, {{}, vc, uv}, {{1, 1, 1, 0.5f}}, {-9, -9, -9, -9}, false},
      {"alpha map", 9, {}, {{}, vc, uv}, {{0.5f, 0, 0, 0}}, {0.2f, 0.4f, 0.6f, 0.4f}, true},
      {"alpha map test", 10, {}, {{}, vc, uv}, {{0.5f, 0, 0, 0}}, {-9, -9, -9, -9}, false},
      {"mask", 11, {}, {{}, white, uv, uv}, {{1, 1, 1, 1}, {0.25f, 0, 0, 0}}, {1, 1, 1, 0.25f}, true},
      {"mask test", 12, {}, {{}, white, uv, uv}, {{1, 1, 1, 1}, {0.25f, 0, 0, 0}}, {-9, -9, -9, -9}, false},
      {"monochrome", 13, {0.3f, 0.6f, 0.1f, 0}, {{}, white, uv}, {{1, 0.5f, 0, 0.5f}}, {0.6f, 0.6f, 0.6f, 0.5f}, true},
      {"yuv black", 16, {}, {{}, white, uv}, {{0.0625f, 0, 0, 0}, {0.5f, 0.5f, 0, 0}}, {0, 0, 0, 1}, true},
      {"yuv two planes",
       16,
       {},
       {{}, white, uv},
       {{1, 0, 0, 0}, {0.6f, 0.5f, 0, 0}},
       {luma, luma - 0.2133f * 0.1f, luma + 2.1124f * 0.1f, 1},
       true},
      {"yuv three planes",
       17,
       {},
       {{}, white, uv},
       {{1, 0, 0, 0}, {0.5f, 0, 0, 0}, {0.6f, 0, 0, 0}},
       {luma + 1.7927f * 0.1f, luma - 0.5329f * 0.1f, luma, 1},
       true},
      {"glyph edge", 18, {}, {{}, white, uv}, {{1, 0, 0, 0.5f}}, {1, 1, 1, 0.5f}, true},
      {"glyph inside", 18, {}, {{}, white, uv}, {{1, 0, 0, 0.9f}}, {1, 1, 1, 1}, true},
      {"texel alpha test", 24, {}, {{}, white, uv}, {{1, 1, 1, 0.4f}}, {-9, -9, -9, -9}, false},
      {"mask alpha test", 25, {}, {{}, vc, uv}, {{0.4f, 0, 0, 0}}, {-9, -9, -9, -9}, false},
      {"blur of a flat image",
       27,
       {1, 1, 0, 0, 1, 1, 1, 1, 2},
       {{}, white, uv},
       {{0.5f, 0.25f, 1, 1}},
       {0.5f, 0.25f, 1, 1},
       true},
      {"glow", 28, {0.01f, 0.01f, 1, 0}, {{}, white, uv}, {{0.5f, 0.5f, 0.5f, 1}}, {0.75f, 0.75f, 0.75f, 1}, true},
      {"bgra", 39, {}, {{}, vc, uv}, {{1, 0.5f, 0.25f, 1}}, {0.6f * 0.25f, 0.2f, 0.2f, 0.8f}, true},
      {"copy", 40, {}, {{}, uv}, {{0.1f, 0.2f, 0.3f, 0.4f}}, {0.1f, 0.2f, 0.3f, 0.4f}, true},
  };
  for (const Case& c : cases) {
    const FunctionTextures textures = uniform(c.textures);
    const KernelRun result = run(kPs + c.ps, c.constants, c.inputs, &textures);
    EXPECT_EQ(result.kept, c.kept) << c.what;
    // For a dropped pixel only the kept flag is compared; its colour has no meaning.
    if (c.kept) expectNear(result.outputs[0], c.expected, c.what);
  }
}

TEST(ShaderKernels, TheDepthWriterWritesDepthOnly) {
  // The single constant is the depth, and no input registers are needed.
  const KernelRun result = run(kPs + 15, {0.25f}, {});
  EXPECT_TRUE(result.kept);
  EXPECT_EQ(result.depth, 0.25f);
}

TEST(ShaderKernels, TheOutlineGlyphMixesFillAndOutline) {
  // d = 0.45 with the outline threshold 0.35: a = 0.5, o = smooth(2/3), f = 0.
  const FunctionTextures texture = uniform({{0.9f, 0, 0, 0.5f}});
  const Float4 fill{1, 0, 0, 1};
  const Float4 outline{0, 0, 1, 0.5f};
  const KernelRun edge = run(kPs + 19, {}, {{}, fill, outline, {0.5f, 0.5f, 0.35f, 0}}, &texture);
  // smooth(2/3) is about 0.741, so the alpha is about 0.370. With no fill share the colour is pure
  // outline blue.
  const float o = smooth(2.0f / 3.0f);
  expectNear(edge.outputs[0], {0, 0, 1, o * 0.5f}, "edge");
  // Well inside the glyph the fill colour wins.
  const FunctionTextures inside = uniform({{1, 0, 0, 1}});
  const KernelRun full = run(kPs + 19, {}, {{}, fill, outline, {0.5f, 0.5f, 0.35f, 0}}, &inside);
  // The alpha of 1.5 equals the fill's 1 plus the outline's 0.5 and is not clamped.
  expectNear(full.outputs[0], {1, 0, 0, 1.5f}, "inside");
}

TEST(ShaderKernels, TexturesAreSampledAtTheStatedCoordinates) {
  // Each texture answers its coordinates: (u, v, w, 1).
  const FunctionTextures coordinates([](std::uint32_t, float u, float v, float w) { return Float4{u, v, w, 1}; });
  const Float4 white{1, 1, 1, 1};
  // The cube map takes TEXCOORD0 as a direction, times COLOR.
  expectNear(run(kPs + 3, {}, {{}, {0.1f, 0.2f, 0.3f, 0}, {1, 1, 1, 2}}, &coordinates).outputs[0],
             {0.1f, 0.2f, 0.3f, 2}, "cube");
  // The mask of 11 is sampled at TEXCOORD1 (its red channel is u there).
  expectNear(run(kPs + 11, {}, {{}, white, {0.5f, 0.5f, 0, 0}, {0.25f, 0.75f, 0, 0}}, &coordinates).outputs[0],
             {0.5f, 0.5f, 0, 0.25f}, "mask uv");
  // The masked 3D triangles have one coordinate set for both.
  const KernelRun maskedOneUv = run(kPs + 32, {}, {{}, white, {0.5f, 0.5f, 0, 0}}, &coordinates);
  // Alpha is 0.5, the u of the only coordinate pair, where kernel 11 gave 0.25 from its second
  // pair.
  expectNear(maskedOneUv.outputs[0], {0.5f, 0.5f, 0, 0.5f}, "one uv");
  // The depth-only alpha test flips v.
  const FunctionTextures alphaIsV([](std::uint32_t, float, float v, float) { return Float4{0, 0, 0, v}; });
  // With alpha equal to the sampled v, 0.2 is flipped to 0.8 and kept, while 0.8 is flipped to 0.2
  // and dropped. Without the flip both results would be reversed.
  EXPECT_TRUE(run(kPs + 38, {}, {{}, {0.0f, 0.2f, 0, 0}}, &alphaIsV).kept);
  EXPECT_FALSE(run(kPs + 38, {}, {{}, {0.0f, 0.8f, 0, 0}}, &alphaIsV).kept);
  // Distortion: no power samples in place; otherwise the stated offset.
  const Float4 uv{0.25f, 0.5f, 0, 0};
  expectNear(run(kPs + 29, {0, 0.5f, 0, 0, 0.1f, 0.2f}, {{}, white, uv}, &coordinates).outputs[0], {0.25f, 0.5f, 0, 1},
             "no power");
  // f fades the offset with distance from the uv origin: 1 - sqrt(0.3125) is about 0.441. The
  // offset in u is driven by v and the offset in v by u, giving about (0.2812, 0.5815).
  const float f = 1.0f - std::sqrt(0.25f * 0.25f + 0.5f * 0.5f);
  const float u = 0.25f + std::sin(0.5f * 0.5f * 3.14195f) * 0.1f * f;
  const float v = 0.5f + std::cos(0.25f * 0.5f * 3.14195f) * 0.2f * f;
  expectNear(run(kPs + 29, {1, 0.5f, 0, 0, 0.1f, 0.2f}, {{}, white, uv}, &coordinates).outputs[0], {u, v, 0, 1},
             "distortion");
}

TEST(ShaderKernels, LevelsBlurOfAFlatImageScalesByTheCentre) {
  // thresholdW 1, thresholdB 0: levels = x / 1.001, times the centre.
  const FunctionTextures flat = uniform({{0.5f, 0.5f, 0.5f, 0.7f}});
  // All samples of a flat image are equal, so where the blur samples does not affect the result.
  const KernelRun result =
      run(kPs + 26, {1, 0, 0.01f, 0.01f, 0.5f, 0.5f, 0.5f, 0.5f}, {{}, {1, 1, 1, 1}, {0.5f, 0.5f, 0, 0}}, &flat);
  // 0.5 / 1.001 x 0.5 is about 0.24975. Alpha 0.7 passes through without levels or scaling.
  const float level = 0.5f / 1.001f * 0.5f;
  expectNear(result.outputs[0], {level, level, level, 0.7f}, "levels");
}

TEST(ShaderKernels, ColourMatrixKernelsApplyMonochromeAndMask) {
  // Identity colour matrix with a translation row, filter (1, 1, 0.5).
  const std::vector<float> filterThenMatrix =
      concat({1, 1, 0.5f, 0}, {1, 0, 0, 0.1f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  // Slot 0 is the image and slot 1 the mask, whose red 0.5 becomes the alpha of the masked
  // kernels. In this colour matrix the fourth number of a row is the offset added to that channel:
  // red is 0.5 + 0.1 = 0.6, and blue is 1 x 0.5 by the filter.
  const FunctionTextures textures = uniform({{0.5f, 0.25f, 1, 1}, {0.5f, 0, 0, 0}});
  const Float4 white{1, 1, 1, 1};
  const Float4 uv{0.5f, 0.5f, 0, 0};
  expectNear(run(kPs + 20, filterThenMatrix, {{}, white, uv}, &textures).outputs[0], {0.6f, 0.25f, 0.5f, 1}, "20");
  expectNear(run(kPs + 21, filterThenMatrix, {{}, white, uv, uv}, &textures).outputs[0], {0.6f, 0.25f, 0.5f, 0.5f},
             "21");
  // Monochrome (0.5, 0.5, 0) first: g = 0.375.
  const std::vector<float> mono = {0.5f, 0.5f, 0, 0};
  // Grey is 0.5 x 0.5 + 0.5 x 0.25 = 0.375 in all channels; then red gains 0.1 and blue is halved
  // to 0.1875.
  expectNear(run(kPs + 22, concat(mono, filterThenMatrix), {{}, white, uv}, &textures).outputs[0],
             {0.475f, 0.375f, 0.1875f, 1}, "22");
  // Kernel 23 takes the monochrome weights after the matrix, kernel 22 before the filter. Swapping
  // the order would feed weights in as matrix rows.
  expectNear(run(kPs + 23, concat(filterThenMatrix, mono), {{}, white, uv, uv}, &textures).outputs[0],
             {0.475f, 0.375f, 0.1875f, 0.5f}, "23");
}

// ---- Stated values: vertex kernels ----

TEST(ShaderKernels, VertexKernelsPlaceTheStatedPositions) {
  const Float4 vc{0.5f, 0.5f, 0.5f, 1};
  // A matrix that scales by 2 and moves by (1, 2, 3) with w 5.
  const std::vector<float> m = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 5};
  // output picks the register to compare, since some cases check the position and others a colour,
  // a ray or a coordinate pair.
  struct Case {
    const char* what;
    std::uint32_t vs;
    std::vector<float> constants;
    std::vector<Float4> inputs;
    std::size_t output;
    Float4 expected;
  };
  // Positions are given with w 0 but transformed with w 1: (1, 1, 1) through m gives (3, 4, 5, 5).
  // In the world then view row that w of 5 is carried into the second matrix, so x is 2 x 3 + 1 x
  // 5 = 11 and w is 25. Full-screen coordinates are ((x + 1) / 2, (1 - y) / 2). The sky ray scales
  // x to 1, takes z 1 and normalises, giving 0.7071 for both.
  const Case cases[] = {
      {"screen", 0, {}, {{0.5f, -0.5f, 9, 9}}, 0, {0.5f, -0.5f, 0, 1}},
      {"full-screen uv", 1, {}, {{1, -1, 0, 0}}, 1, {1, 1, 0, 0}},
      {"full-screen uv origin", 1, {}, {{-1, 1, 0, 0}}, 1, {0, 0, 0, 0}},
      {"sky ray", 2, concat(identity(), {2, 1, 1}), {{0.5f, 0, 0, 0}, vc}, 1, {0.70710678f, 0, 0.70710678f, 0}},
      {"2D", 3, m, {{1, 1, 1, 0}, vc}, 0, {3, 4, 5, 5}},
      {"2D w forced", 4, m, {{1, 1, 1, 0}, vc, {0.1f, 0.2f, 0, 0}}, 0, {3, 4, 5, 1}},
      {"2D second uv", 5, m, {{1, 1, 1, 0}, vc, {1, 2, 3, 4}}, 3, {3, 4, 0, 0}},
      {"pre-transformed", 8, {}, {{0.25f, 0.75f, 0, 0}, vc, {0.1f, 0.2f, 0, 0}}, 0, {0.25f, 0.75f, 0, 1}},
      {"mesh colour",
       10,
       concat(concat(identity(), m), {1, 0.5f, 1, 0.5f}),
       {{1, 1, 1, 0}, vc, {}},
       1,
       {0.5f, 0.25f, 0.5f, 0.5f}},
      {"world then view", 12, concat(concat(m, m), {1, 1, 1, 1}), {{1, 1, 1, 0}, vc}, 0, {11, 18, 25, 25}},
      {"one colour",
       13,
       concat(concat(identity(), m), {0.1f, 0.2f, 0.3f, 0.4f}),
       {{1, 1, 1, 0}},
       1,
       {0.1f, 0.2f, 0.3f, 0.4f}},
  };
  for (const Case& c : cases) {
    const KernelRun result = run(kVs + c.vs, c.constants, c.inputs);
    EXPECT_TRUE(result.kept);
    expectNear(result.outputs[c.output], c.expected, c.what);
  }
}

TEST(ShaderKernels, TheLitMeshShadesByTheLightAndTheBaseColour) {
  // World and view-projection identity, light along -z, normal +z.
  const std::vector<float> constants =
      concat(concat(identity(), identity()), {0, 0, -1, 0, 1, 0.5f, 0.5f, 0, 0.1f, 0.1f, 0.1f, 0, 1, 1, 0.5f, 0.5f});
  const KernelRun lit = run(kVs + 11, constants, {{1, 2, 3, 0}, {0, 0, 1, 0}, {1, 1, 1, 0.5f}});
  expectNear(lit.outputs[0], {1, 2, 3, 1}, "position");
  // Fully lit, red is (1 + 0.1) x 1 = 1.1 and blue is (0.5 + 0.1) x 0.5 = 0.3, so the base colour
  // scales the ambient part too and nothing is clamped. Alpha is vertex 0.5 x base 0.5 = 0.25.
  expectNear(lit.outputs[1], {1.1f, 0.6f, 0.3f, 0.25f}, "colour");
  // Facing away: the ambient colour only.
  const KernelRun dark = run(kVs + 11, constants, {{1, 2, 3, 0}, {0, 0, -1, 0}, {1, 1, 1, 1}});
  // The light term stops at 0 instead of going negative, so blue is 0.1 x 0.5 = 0.05.
  expectNear(dark.outputs[1], {0.1f, 0.1f, 0.05f, 0.5f}, "ambient");
}

TEST(ShaderKernels, OutlineMeshesMoveAlongTheirNormals) {
  // wvp identity, diffuse, depthTexRatio (1, 0.5), expandScale 2.
  const std::vector<float> constants = concat(identity(), {0.3f, 0.3f, 0.3f, 1, 1, 0.5f, 0, 0, 2});
  // k = clamp(0.01 x 10, 0.05, 0.2) = 0.1: x moves by 0.2.
  const KernelRun moved = run(kVs + 14, constants, {{0, 0, 10, 0}, {1, 0, 0, 0}});
  expectNear(moved.outputs[0], {0.2f, 0, 10, 1}, "clip");
  expectNear(moved.outputs[1], {0.3f, 0.3f, 0.3f, 1}, "colour");
  // The moved x of 0.2 maps from -1..1 to 0.6 and is scaled by ratio 1; y of 0 maps to 0.5 and is
  // scaled by 0.5 to 0.25. The third value is the depth, 10.
  expectNear(moved.outputs[2], {0.6f, 0.25f, 10, 0}, "depth uv");
  // Far away k stops at 0.2.
  expectNear(run(kVs + 14, constants, {{0, 0, 100, 0}, {1, 0, 0, 0}}).outputs[0], {0.4f, 0, 100, 1}, "clamped");

  // Skinned: joint 1 moves x by 1; weights select it fully.
  const std::vector<Float4> joints = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},
                                      {1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  // Skinning adds 1 to x and the outline 0.2, giving 1.2. The unused index slots point at joint 0
  // but have weight 0.
  const KernelRun skinned =
      run(kVs + 15, constants, {{0, 0, 10, 0}, {1, 0, 0, 0}, {}, {1, 0, 0, 0}, {1, 0, 0, 0}}, nullptr, joints);
  expectNear(skinned.outputs[0], {1.2f, 0, 10, 1}, "skinned");
  // Kernel 18 reads position, coordinates, indices and weights in that order, one register earlier
  // than kernel 15, which also has a normal. Joints 0 and 1 at half weight each move x by 0.5.
  const KernelRun halfway =
      run(kVs + 18, identity(), {{0, 0, 10, 0}, {0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}}, nullptr, joints);
  expectNear(halfway.outputs[0], {0.5f, 0, 10, 1}, "blended");
  expectNear(halfway.outputs[1], {0.5f, 0.5f, 0, 0}, "uv");
}

TEST(ShaderKernels, WidthLinesGrowFromNearToFar) {
  // wvp identity, weight 1, near 10, far 20, widths 100 and 300, diffuse.
  const std::vector<float> constants = concat(identity(), {1, 10, 20, 100, 300, 0, 0, 0, 0.4f, 0.5f, 0.6f, 1});
  // A single identity joint keeps skinning out of the expected numbers.
  const std::vector<Float4> joints = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  struct Case {
    float z;
    float alpha;
    float x;
  };
  // width = 1 + t x 2 with t = (clamp(z) - 10) / 10; moved by (2 alpha - 1).
  const Case cases[] = {{15, 1, 2}, {5, 1, 1}, {40, 1, 3}, {15, 0, -2}, {15, 0.5f, 0}};
  // At z 15, t is 0.5 and the width 2; z 5 and z 40 are clamped to the near and far widths 1 and
  // 3. Alpha picks the side: 1 moves by +width, 0 by -width and 0.5 stays on the centre line.
  for (const Case& c : cases) {
    const KernelRun result =
        run(kVs + 16, constants, {{0, 0, c.z, 0}, {1, 1, 1, c.alpha}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}},
            nullptr, joints);
    EXPECT_NEAR(result.outputs[0].x, c.x, 1e-4f) << c.z << " " << c.alpha;
    // The colour comes from the constants, so the vertex's own (1, 1, 1) must not show.
    expectNear(result.outputs[1], {0.4f, 0.5f, 0.6f, 1}, "diffuse");
    expectNear(result.outputs[2], {0, 0, 0, 0}, "uv");
  }
}

}  // namespace
}  // namespace ovn::shader_kernels
